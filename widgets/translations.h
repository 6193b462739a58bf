#pragma once
// Qt's own texts (standard buttons such as Yes and No, "Show Details...",
// the print and file dialogs) in Slovak, from the translations that the Qt
// translations package installs (qtbase_sk.qm).

#include <QString>

class QCoreApplication;
class QTranslator;

namespace robyv::widgets {

// Qt's Slovak translation file where this Qt keeps its translations; empty
// when the package is not installed.
QString SlovakQtTranslationFile();

// Loads the Slovak texts into the application: at once when it exists, else
// as soon as it is made (call it first thing in main). Without the file the
// texts stay English and nothing is reported: the programs work as before.
void UseSlovakQtTexts();

// The translator the application holds after UseSlovakQtTexts (owned by the
// application); nullptr when none was loaded.
QTranslator* SlovakQtTranslator(const QCoreApplication& app);

}  // namespace robyv::widgets
