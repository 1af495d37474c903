// Opening the topic editor on a full MQTT_Set_Topic.xml (1024 publish and 1024 subscribe rows, every
// column filled, 200-character templates) against a bare QXmlStreamReader pass over the same file that
// reads every attribute into a QString. Run by hand on the offscreen platform:
//     QT_QPA_PLATFORM=offscreen build-release/bin/topic_editor_bench

#include "core/base/file_write.h"
#include "core/shell/application_state.h"
#include "core/topics/topic_tables.h"
#include "core/xml/xml_document.h"
#include "gui/shell/message_box.h"
#include "gui/tables/table_grid.h"
#include "gui/topics/topic_editor.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

using namespace quillan;

// Any box would stop the run: report it and go on.
class Failing_Message_Box final : public Message_Box {
public:
    // Records the text instead of showing a box, so a run can go on and later report why the
    // editor failed.
    void Error(QWidget*, const QString& text) override { Shown = text; }
    void Warning(QWidget*, const QString& text) override { Shown = text; }
    bool Question(QWidget*, const QString& text) override {
        Shown = text;
        // Every question gets "no".
        return false;
    }
    Save_Answer Ask_Save(QWidget*, const Save_Question& question) override {
        Shown = question.Text;
        // Answers any save prompt with Keep_Editing.
        return Save_Answer::Keep_Editing;
    }
    QString Shown;
};

// Pads with 'x' up to the length; a longer text is left as it is. For example, ("ab", 5) gives
// "abxxx".
QString Padded(QString text, qsizetype length) {
    if (text.size() < length) {
        text += QString(length - text.size(), u'x');
    }
    return text;
}

// Writes the full file and returns its path (inside dir).
QString Write_Full_File(const QTemporaryDir& dir) {
    Xml_Element root(Topic_File_Root.toString());
    root.Children.reserve(2); // the two sections stay where they are while both are filled
    Xml_Element& publish = root.Add_Child(QStringLiteral("MQTT_Publish"));
    Xml_Element& subscribe = root.Add_Child(QStringLiteral("MQTT_Subscribe"));
    for (int i = 0; i < Topic_Grid_Topic_Count; ++i) {
        const QString n = QString::number(i);
        Xml_Element& pub = publish.Add_Child(QStringLiteral("row"));
        // A publish row carries 11 attributes and a subscribe row 12. These 23 per index are what
        // the bare pass counts at 611.
        pub.Attributes = {{u"Topic"_qs, u"gateway/out/"_qs + n},
                          {u"Retained"_qs, u"Y"_qs},
                          {u"QoS"_qs, u"1"_qs},
                          {u"DataType"_qs, u"Int"_qs},
                          {u"Dimension"_qs, u"4"_qs},
                          {u"Position"_qs, QString::number(i % 1400)},
                          {u"IPAddress"_qs, u"192.168.1.10"_qs},
                          {u"InputTemplate"_qs, u"{\"in\":$VALUE$}"_qs},
                          {u"Template"_qs,
                           Padded(u"{\"t\":\"$TIME$\",\"v\":$VALUE$,\"n\":"_qs + n + u",\"pad\":\""_qs, 200)},
                          {u"OnChange"_qs, u"N"_qs},
                          {u"Mnemonic"_qs, u"Published value number "_qs + n}};
        Xml_Element& sub = subscribe.Add_Child(QStringLiteral("row"));
        sub.Attributes = {
            {u"Topic"_qs, u"gateway/in/"_qs + n},
            {u"Retained"_qs, u"N"_qs},
            {u"QoS"_qs, u"0"_qs},
            {u"DataType"_qs, u"Float"_qs},
            {u"Dimension"_qs, u"8"_qs},
            {u"Position"_qs, QString::number(i % 1400)},
            {u"IPAddress"_qs, u"192.168.1.20"_qs},
            {u"Port"_qs, u"502"_qs},
            {u"EthType"_qs, u"UDP"_qs},
            {u"InputTemplate"_qs, u"{\"out\":$VALUE$}"_qs},
            {u"Template"_qs, Padded(u"{\"set\":$VALUE$,\"n\":"_qs + n + u",\"pad\":\""_qs, 200)},
            {u"Mnemonic"_qs, u"Subscribed value number "_qs + n}};
    }
    // The file takes the name the editor's file setting points to, inside the temporary folder.
    const QString path = dir.filePath(QStringLiteral("MQTT_Set_Topic.xml"));
    Write_Xml_File(path, root);
    return path;
}

// Dir is declared before Path, so the folder exists when Path's initializer writes the file into
// it.
struct Bench_Setup {
    QTemporaryDir Dir;
    QString Path = Write_Full_File(Dir);
};

// A function-local static: the file is written on first use, shared by both benchmarks, and
// removed with the folder when the program ends.
Bench_Setup& Setup() {
    static Bench_Setup setup;
    return setup;
}

// The editor is built once. Each pass times only Show_Editor and one event pass.
void BM_Show_Topic_Editor_On_Full_File(benchmark::State& state) {
    Application_State app_state;
    app_state.SW_Code = Product_SW_Code.toString();
    app_state.MQTT_Set_Topic_File = Setup().Path;
    Failing_Message_Box messages;
    TFMQTT_Set_Topic editor(app_state, messages);
    for (auto _ : state) {
        editor.Show_Editor();
        QCoreApplication::processEvents(); // lays out and paints the visible grid
        // Both tables must reach the full row count. Otherwise the last message the box recorded
        // is added to the error.
        if (!editor.isVisible() || Topic_Table_End(editor.Publish()) != Topic_Grid_Topic_Count ||
            Topic_Table_End(editor.Subscribe()) != Topic_Grid_Topic_Count) {
            state.SkipWithError(
                ("the editor did not open the full file: " + messages.Shown.toStdString()).c_str());
            break;
        }
        // Closing is kept out of the timing. The event pass lets the dialog hide before the next
        // Show_Editor.
        state.PauseTiming();
        editor.reject();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Show_Topic_Editor_On_Full_File)->Unit(benchmark::kMillisecond);

// Each pass opens and reads the whole file again, so file reading is timed as well.
void BM_Bare_Xml_Pass_Over_Full_File(benchmark::State& state) {
    for (auto _ : state) {
        QFile file(Setup().Path);
        if (!file.open(QIODevice::ReadOnly)) {
            state.SkipWithError("cannot read the file");
            break;
        }
        QXmlStreamReader reader(file.readAll());
        qsizetype values = 0;
        while (!reader.atEnd()) {
            if (reader.readNext() == QXmlStreamReader::StartElement) {
                for (const QXmlStreamAttribute& attribute : reader.attributes()) {
                    QString value = attribute.value().toString();
                    benchmark::DoNotOptimize(value);
                    ++values;
                }
            }
        }
        // The root and section elements carry no attributes, so only the rows count: 23 per index,
        // 23552 for 1024 indexes. Another total or a reader error means the file is not the one
        // written above.
        if (reader.hasError() || values != Topic_Grid_Topic_Count * 23) {
            state.SkipWithError("the file did not parse as expected");
            break;
        }
    }
}
BENCHMARK(BM_Bare_Xml_Pass_Over_Full_File)->Unit(benchmark::kMillisecond);

} // namespace

// The editor is a widget, so a QApplication must exist before any benchmark runs. The platform is
// taken from the environment.
int main(int argc, char** argv) {
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
