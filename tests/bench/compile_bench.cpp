// Compiling a maximal project against only parsing its four XML files, in one run. The compile should
// cost at most twice the parse.

#include "core/compiler/bank_compiler.h"
#include "core/xml/xml_document.h"
#include "support/project_fixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <benchmark/benchmark.h>

namespace {

// 512 receive and 512 send rules, 1024 publish and 1024 subscribe topics with 64-character topics and
// templates, every ParGen element with 4 KB certificates: a table bank close to the device window.
const QTemporaryDir& Maximal_Project() {
    static const QTemporaryDir project = [] {
        QTemporaryDir dir;
        quillan::test::Write_Maximal_Project(dir.path(), 64);
        return dir;
    }();
    return project;
}

QStringList Project_Files() {
    const QDir project(Maximal_Project().path());
    return {project.filePath(QStringLiteral("ParGen.xml")),
            project.filePath(QStringLiteral("NMEA_Rec_Frames.xml")),
            project.filePath(QStringLiteral("NMEA_Send_Frames.xml")),
            project.filePath(QStringLiteral("MQTT_Set_Topic.xml"))};
}

// The floor: only the stream reader over the four files, every attribute value into a QString.
void BM_Stream_Read_Project_Xml(benchmark::State& state) {
    const QStringList files = Project_Files();
    for (auto _ : state) {
        for (const QString& path : files) {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly)) {
                state.SkipWithError("cannot read the project");
                return;
            }
            QXmlStreamReader reader(file.readAll());
            while (!reader.atEnd()) {
                if (reader.readNext() == QXmlStreamReader::StartElement) {
                    for (const QXmlStreamAttribute& attribute : reader.attributes()) {
                        benchmark::DoNotOptimize(attribute.value().toString());
                    }
                }
            }
        }
    }
}
BENCHMARK(BM_Stream_Read_Project_Xml)->Unit(benchmark::kMillisecond);

void BM_Parse_Project_Xml(benchmark::State& state) {
    const QStringList files = Project_Files();
    for (auto _ : state) {
        for (const QString& file : files) {
            benchmark::DoNotOptimize(quillan::Read_Xml_File(file));
        }
    }
}
BENCHMARK(BM_Parse_Project_Xml)->Unit(benchmark::kMillisecond);

void BM_Build_Banks(benchmark::State& state) {
    const QString project = Maximal_Project().path();
    qsizetype size = 0;
    for (auto _ : state) {
        const quillan::Compiled_Banks banks = quillan::Build_Banks(project);
        size = banks.Bank2.size();
        benchmark::DoNotOptimize(banks.Bank2.data());
    }
    state.counters["bank2_bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_Build_Banks)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
