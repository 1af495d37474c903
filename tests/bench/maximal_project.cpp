// Writes the maximal project of the compile benchmarks into the folder given: 1024 + 1024 topics with
// 64-character topics and templates, 512 + 512 rules, 4 KB certificates.

#include "support/project_fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    if (argc != 2 || !QDir().mkpath(QFile::decodeName(argv[1]))) {
        std::fprintf(stderr, "usage: maximal_project FOLDER\n");
        return 2;
    }
    quillan::test::Write_Maximal_Project(QFile::decodeName(argv[1]), 64);
    return 0;
}
