// Tolvask13: brings every organisation of an installation from the databases
// of version 1.2 to 1.3, in a window. Takes no parameters; its settings files
// are beside the program, or in ROBYV_HOME.

#include "reinstall_window.h"
#include "run.h"
#include "settings.h"
#include "translations.h"

#include <QApplication>
#include <QMessageBox>

#include <iostream>

int main(int argc, char** argv) {
    using namespace robyv;
    widgets::UseSlovakQtTexts();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tolvask13"));
    QApplication::setApplicationVersion(QString::fromStdString(reinstall::ThisProgram().text));

    const reinstall::ToolFiles files = reinstall::ToolFiles::forThisProgram();
    Secrets secrets;
    try {
        secrets = Secrets::load([](const std::string& line) { std::cerr << "Tolvask13: " << line << std::endl; });
    } catch (const Error& e) {
        QMessageBox::critical(nullptr, QStringLiteral("Tolvask13"), QString::fromStdString(e.what()));
        return 1;
    }
    // The code-list creator runs while the window waits for it; the window is
    // made after the tool and goes before it, once its run has ended.
    reinstall::ReinstallWindow* waiting = nullptr;
    reinstall::ReinstallTool tool({files, reinstall::RObyvIni::read(files.robyvIni()), secrets,
                                   [&waiting](const std::string& path, RunObserver& ui) {
                                       waiting->makeCodeLists(path, ui);
                                   }});
    reinstall::ReinstallWindow window(files, reinstall::JobsOf(tool));
    waiting = &window;
    window.show();
    return QApplication::exec();
}
