#include "translations.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>

namespace robyv::widgets {
namespace {

constexpr auto kTranslatorName = "qtbase_sk";

// The standard buttons take their texts from the context QPlatformTheme,
// which the Slovak file does not have yet; it has the same texts under the
// context where they were before, QDialogButtonBox.
class SlovakQtTexts : public QTranslator {
public:
    using QTranslator::QTranslator;
    QString translate(const char* context, const char* source, const char* disambiguation, int n) const override {
        QString text = QTranslator::translate(context, source, disambiguation, n);
        if (text.isEmpty() && qstrcmp(context, "QPlatformTheme") == 0)
            text = QTranslator::translate("QDialogButtonBox", source, disambiguation, n);
        return text;
    }
};

void install() {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || SlovakQtTranslator(*app)) return;
    const QString file = SlovakQtTranslationFile();
    if (file.isEmpty()) return;
    auto* translator = new SlovakQtTexts(app);  // the application owns it
    translator->setObjectName(QLatin1String(kTranslatorName));
    if (!translator->load(file) || !QCoreApplication::installTranslator(translator)) delete translator;
}

}  // namespace

QString SlovakQtTranslationFile() {
    const QFileInfo file(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_sk.qm"));
    return file.isFile() ? file.absoluteFilePath() : QString();
}

void UseSlovakQtTexts() {
    // Runs at once when the application exists, else from its constructor.
    qAddPreRoutine(install);
}

QTranslator* SlovakQtTranslator(const QCoreApplication& app) {
    return app.findChild<QTranslator*>(QLatin1String(kTranslatorName), Qt::FindDirectChildrenOnly);
}

}  // namespace robyv::widgets
