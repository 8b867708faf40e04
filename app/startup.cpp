#include "app/startup.h"

#include "app/fileform.h"
#include "config/cfgstore.h"
#include "task/rowkeeper.h"
#include "task/taskmetatypes.h"
#include "ui/filedialogfitter.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>

namespace {
const QString configFileName = QStringLiteral("tessellon.cfg");
}

void installFontSubstitutes()
{
    // Both families come from the original platform; the Chinese texts need
    // a font that has the glyphs.
    const QStringList cjk = {QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC")};
    QFont::insertSubstitutions(QStringLiteral("微软雅黑"), cjk);
    QFont::insertSubstitutions(QStringLiteral("SimSun"), cjk);
}

QFont applicationFont()
{
    return QFont(QStringLiteral("微软雅黑"), 10, QFont::Normal, false);
}

bool installTranslation(QTranslator &translator, const QStringList &uiLanguages)
{
    for (const QString &language : uiLanguages) {
        const QString name = QStringLiteral(":/i18n/VozoZuziv_") + QLocale(language).name();
        if (translator.load(name)) {
            QCoreApplication::installTranslator(&translator);
            return true;
        }
    }
    return false;
}

bool installQtTranslation(QTranslator &translator)
{
    const QString folder = QLibraryInfo::location(QLibraryInfo::TranslationsPath);
    // The interface is Chinese whatever the system's languages are.
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    for (const QString &catalog : {QStringLiteral("qtbase"), QStringLiteral("qt")}) {
        if (translator.load(chinese, catalog, QStringLiteral("_"), folder)) {
            QCoreApplication::installTranslator(&translator);
            return true;
        }
    }
    return false;
}

int runTessellon(int &argc, char **argv)
{
    auto app = std::make_unique<QApplication>(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("korvanet"));
    QCoreApplication::setApplicationName(QStringLiteral("tessellon"));
    // What the executable's version record and icon carry elsewhere.
    QCoreApplication::setApplicationVersion(QStringLiteral("2.0.0.0"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/pic/logo.png")));

    // The program speaks Chinese whatever the system's locale is, and so
    // do the numbers, sizes and dates of Qt's own dialogs. Files are not
    // touched by this: what the program writes never goes through a locale.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    new FileDialogFitter(app.get());

    installFontSubstitutes();
    QApplication::setFont(applicationFont());

    registerTaskMetaTypes();

    CfgStore *store = CfgStore::instance(0);
    store->load(configFileName);

    auto qtTranslator = std::make_unique<QTranslator>();
    installQtTranslation(*qtTranslator);
    auto translator = std::make_unique<QTranslator>();
    installTranslation(*translator, QLocale::system().uiLanguages());

    auto window = std::make_unique<FileForm>();
    window->installFrameless();
    window->show();

    const int result = app->exec();

    store->save(configFileName);
    CfgStore::release();
    // Forms still open go without a close event: they store nothing now.
    window.reset();
    translator.reset();
    qtTranslator.reset();
    // QCoreApplication's destructor waits for every job of the global pool.
    app.reset();
    RowKeeper::purge();
    return result;
}
