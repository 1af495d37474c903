// quillan-cli texts: the text table as the configurator loads it at start-up.

#include "cli_output.h"
#include "core/localisation/text_table.h"

#include <QCoreApplication>

namespace quillan::cli {

namespace {

// Backslash, tab, CR and LF inside a text are written as \\, \t, \r and \n, so that every entry is one line.
void Append_Escaped(QString& out, const QString& text) {
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'\\':
            out += u"\\\\";
            break;
        case u'\t':
            out += u"\\t";
            break;
        case u'\r':
            out += u"\\r";
            break;
        case u'\n':
            out += u"\\n";
            break;
        default:
            out += c;
        }
    }
}

} // namespace

int Run_Texts(const QStringList& args) {
    const QString command = QStringLiteral("texts");
    QString language_name = QStringLiteral("English");
    QString language_dir = QCoreApplication::applicationDirPath() + QStringLiteral("/LANGUAGE");
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& option = args[i];
        if (option != u"--language" && option != u"--language-dir") {
            const QString what = option.startsWith(u'-') ? QStringLiteral("unknown option '%1'")
                                                         : QStringLiteral("unexpected argument '%1'");
            return Usage_Error(command, what.arg(option));
        }
        if (i + 1 >= args.size()) {
            return Usage_Error(command, QStringLiteral("option %1 needs a value").arg(option));
        }
        (option == u"--language" ? language_name : language_dir) = args[++i];
    }

    Text_Table table;
    QStringList problems;
    Load_Language(table, language_dir, language_name, &problems);
    // The table is printed as loaded all the same: what could not be used is said on standard error.
    for (const QString& problem : problems) {
        Print_Err(
            QStringLiteral("quillan-cli texts: %1 The English texts are used in its place.\n").arg(problem));
    }

    QString out;
    out.reserve(Lang_Text_Count * 24);
    for (int index = 0; index < Lang_Text_Count; ++index) {
        out += QString::number(index);
        out += u'\t';
        Append_Escaped(out, table.Text(index));
        out += u'\n';
    }
    Print_Out(out);
    return Exit_Success;
}

} // namespace quillan::cli
