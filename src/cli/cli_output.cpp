#include "cli_output.h"

#include <cstdio>

namespace quillan::cli {

namespace {

void Write(std::FILE* stream, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
}

} // namespace

void Print_Out(const QString& text) {
    Write(stdout, text);
}

void Print_Err(const QString& text) {
    Write(stderr, text);
}

int Usage_Error(const QString& command, const QString& message) {
    Print_Err(QStringLiteral("quillan-cli %1: %2\nTry 'quillan-cli --help'.\n").arg(command, message));
    return Exit_Usage;
}

} // namespace quillan::cli
