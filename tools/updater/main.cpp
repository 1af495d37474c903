// Ethernet_Update [--answer-timeout-ms N] [--attempts N]: writes the files named in Ethernet_Update.xml
// (beside this program) into the gateway over UDP, one operation after the other, and exits 0 only when
// every operation succeeded. It shows a window with the progress when a display is available; with
// "-platform offscreen" (or no display) it writes its log to standard output only.

#include "core/base/project_error.h"
#include "core/update/update_plan.h"
#include "core/update/update_transfer.h"
#include "updater/updater_window.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

using quillan::TFEthernet_Update;

void Print(const QString& line) {
    std::fputs(qPrintable(line + u'\n'), stdout);
    std::fflush(stdout);
}

// Whether the run has a window: not with the offscreen or minimal platform, and not without a display.
bool Has_Display(int argc, char** argv) {
    QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0) {
            platform = argv[i + 1];
        }
    }
    if (platform.startsWith("offscreen") || platform.startsWith("minimal")) {
        return false;
    }
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    if (platform.isEmpty() && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        return false;
    }
#endif
    return true;
}

class Updater_Observer final : public quillan::Transfer_Observer {
public:
    explicit Updater_Observer(TFEthernet_Update* window) : Window_(window) {}

    void Log(const QString& line) override {
        Print(line);
        if (Window_ != nullptr) {
            Window_->Add_Log(line);
            QCoreApplication::processEvents();
        }
    }
    void Progress(int operation, qint64 done, qint64 total) override {
        if (Window_ != nullptr) {
            Window_->Set_Progress(operation, done, total);
        }
    }
    void Idle() override {
        if (Window_ != nullptr) {
            QCoreApplication::processEvents();
        }
    }

private:
    TFEthernet_Update* Window_;
};

// Parses the options; returns the usage error, or an empty text.
QString Parse(const QStringList& args, quillan::Transfer_Settings& settings) {
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (arg == u"--answer-timeout-ms" || arg == u"--attempts") {
            bool ok = false;
            const int value = i + 1 < args.size() ? args[++i].toInt(&ok) : 0;
            if (!ok || value < 1 || value > 600000) {
                return QStringLiteral("%1 needs a positive number").arg(arg);
            }
            if (arg == u"--attempts") {
                settings.Attempts = value;
            } else {
                settings.Answer_Timeout = std::chrono::milliseconds(value);
            }
        } else {
            return QStringLiteral("unknown argument %1").arg(arg);
        }
    }
    return {};
}

// Reads the plan and runs it; returns the exit status.
int Run(const quillan::Transfer_Settings& settings, bool with_window) {
    const QString parameter_file =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Ethernet_Update.xml"));
    std::unique_ptr<TFEthernet_Update> window;
    quillan::Update_Plan plan;
    QString failure;
    try {
        plan = quillan::Read_Update_Plan(parameter_file);
    } catch (const quillan::Project_Error& error) {
        failure = error.Message();
    }
    const QString title = plan.Title.isEmpty() ? QStringLiteral("Ethernet Update") : plan.Title;
    if (with_window) {
        window = std::make_unique<TFEthernet_Update>(title, failure.isEmpty() ? &plan : nullptr);
        window->show();
    }
    Updater_Observer observer(window.get());
    int status = 0;
    if (!failure.isEmpty()) {
        failure = QStringLiteral("Nothing was sent: %1").arg(failure);
        status = 1;
    } else {
        observer.Log(QStringLiteral("%1: %2 operation(s) from %3")
                         .arg(title)
                         .arg(plan.Operations.size())
                         .arg(QDir::toNativeSeparators(parameter_file)));
        if (const std::optional<quillan::Transfer_Failure> failed =
                quillan::Run_Update_Plan(plan, settings, observer)) {
            failure = failed->Text(plan);
            status = 1;
        }
    }
    const QString summary =
        status == 0 ? QStringLiteral("Update completed: every operation succeeded") : failure;
    if (status == 0) {
        Print(summary);
    } else {
        std::fprintf(stderr, "Ethernet_Update: %s\n", qPrintable(summary));
        std::fflush(stderr);
    }
    if (window) {
        window->Add_Log(summary);
        window->Finish(summary);
        if (status == 0) {
            // A successful run closes by itself; a failure stays until the user has read it.
            QTimer::singleShot(3000, window.get(), &QDialog::accept);
        }
        window->exec();
    }
    return status;
}

} // namespace

int main(int argc, char** argv) {
#ifdef SIGPIPE
    // A log reader that went away must not stop a transfer halfway through the device's memory: the
    // log is then lost, and the exit status still tells how the update went.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    quillan::Transfer_Settings settings;
    if (Has_Display(argc, argv)) {
        QApplication app(argc, argv);
        if (const QString problem = Parse(app.arguments(), settings); !problem.isEmpty()) {
            std::fprintf(stderr, "Ethernet_Update: %s\n", qPrintable(problem));
            return 2;
        }
        return Run(settings, true);
    }
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    // "-platform NAME" is the window system's option; without a window there is nothing to do with it.
    for (qsizetype i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == u"-platform") {
            args.remove(i, 2);
            break;
        }
    }
    if (const QString problem = Parse(args, settings); !problem.isEmpty()) {
        std::fprintf(stderr, "Ethernet_Update: %s\n", qPrintable(problem));
        return 2;
    }
    return Run(settings, false);
}
