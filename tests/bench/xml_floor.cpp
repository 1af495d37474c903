// The floor of a whole-process compile: a QtCore program that only reads the given XML files with
// QXmlStreamReader, every attribute value into a QString, and prints how many characters it read.
// run_compile_bench.sh times `quillan-cli compile` of a maximal project against it over the same files.

#include <QCoreApplication>
#include <QFile>
#include <QXmlStreamReader>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    qint64 characters = 0;
    for (int i = 1; i < argc; ++i) {
        QFile file(QFile::decodeName(argv[i]));
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", argv[i]);
            return 1;
        }
        QXmlStreamReader reader(file.readAll());
        while (!reader.atEnd()) {
            if (reader.readNext() == QXmlStreamReader::StartElement) {
                for (const QXmlStreamAttribute& attribute : reader.attributes()) {
                    const QString value = attribute.value().toString();
                    characters += value.size();
                }
            }
        }
        if (reader.hasError()) {
            std::fprintf(stderr, "%s: %s\n", argv[i], qPrintable(reader.errorString()));
            return 1;
        }
    }
    std::printf("%lld characters\n", static_cast<long long>(characters));
    return 0;
}
