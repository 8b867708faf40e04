// Start-up and shut-down as a user meets them: the test runs the program's
// whole life in a child process of its own (this executable with
// "--session"), closes the main window the way a user does and reads back
// what the process left behind.

#include "app/fileform.h"
#include "app/startup.h"
#include "config/cfgstore.h"

#include <QApplication>
#include <QDir>
#include <QAbstractItemDelegate>
#include <QFileDialog>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLibraryInfo>
#include <QLocale>
#include <QProcess>
#include <QRunnable>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>
#include <QToolButton>
#include <QTranslator>
#include <QtTest>

#include <atomic>

namespace session {

// Set from the child's command line in run; the value "job" adds a pool job that outlives the
// window, and any other value only inspects the program and closes it.
QString scenario;
// Directory the parent passed to the child; the profile folder, the job marker and facts.txt all
// live under it, and runSession reads facts.txt back from the same path.
QString outDir;
// Lines of the form key=value, filled by note during the session and after runTessellon returns;
// run joins them with newlines so runSession can split each line again at its first '='.
QStringList facts;
// Written on the GUI thread when the main window is destroyed and polled by the pool job on
// another thread, which is why it is atomic.
std::atomic<bool> windowGone{false};
// Counts LanguageChange events delivered to the application object; normalClose expects 1 with
// Qt's translation alone, and matchingTranslationIsInstalled expects 2 when one of the program's
// translations is installed too.
int languageChanges = 0;

// QVariant::toString turns bools into "true" or "false" and ints into decimal text, which is the
// form the parent's QCOMPARE calls expect.
void note(const QString &key, const QVariant &value)
{
    facts << key + QLatin1Char('=') + value.toString();
}

// Installed by preRoutine on the application object before the program's start-up code runs, so no
// translator installation goes unseen.
class LanguageWatch : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // An application-wide filter also sees the LanguageChange events that widgets receive, so
        // only those sent to the application itself are counted.
        if (watched == QCoreApplication::instance() && event->type() == QEvent::LanguageChange)
            ++languageChanges;
        // Returning false passes every event on unchanged; the filter only counts.
        return false;
    }
};

// The program is up: look at it, then close it as a user would.
void inspectAndClose()
{
    // Looks for a visible FileForm among the top-level widgets; if several exist, the last one
    // found is used.
    FileForm *window = nullptr;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *form = qobject_cast<FileForm *>(widget); form && form->isVisible())
            window = form;
    }
    // The queued call can run before the program has shown its window, so it polls again every 10
    // ms until one appears.
    if (!window) {
        QTimer::singleShot(10, inspectAndClose);
        return;
    }
    // These values are read while the program is still running; run appends the facts from after
    // exit.
    note("organization", QCoreApplication::organizationName());
    note("application", QCoreApplication::applicationName());
    note("version", QCoreApplication::applicationVersion());
    note("fontFamily", QApplication::font().family());
    note("fontPointSize", QApplication::font().pointSize());
    note("fontWeight", QApplication::font().weight());
    note("fontItalic", QApplication::font().italic());
    note("windowFont", window->font().family());
    // Window flags are written in hexadecimal, and normalClose compares them as that exact text.
    note("flags", QString::number(int(window->windowFlags()), 16));
    note("frameless", window->isFrameless());
    note("parent", window->parentWidget() != nullptr);
    note("icon", !QApplication::windowIcon().isNull());
    // Records whether start-up registered the meta types that task steps need for queued delivery.
    note("taskObjectRef", QMetaType::type("TaskObject&") != QMetaType::UnknownType);
    note("fileTask", QMetaType::type("FileTask") != QMetaType::UnknownType);
    note("languageChanges", languageChanges);
    // Qt's own strings are looked up to show which Qt translation start-up installed.
    note("qtCancel", QCoreApplication::translate("QPlatformTheme", "Cancel"));
    note("qtFileName", QCoreApplication::translate("QFileDialog", "File &name:"));
    // The default locale and the system locale are recorded separately, because
    // matchingTranslationIsInstalled expects them to differ.
    note("defaultLocale", QLocale().name());
    note("systemLocale", QLocale::system().name());
    {
        // A non-native dialog is shown briefly to check whether the dialog itself owns its item
        // delegate; it is destroyed at the end of this block, before the window closes.
        QFileDialog dialog(window, QStringLiteral("请选择文件"), outDir);
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.show();
        note("fileDialogFitted", dialog.itemDelegate() && dialog.itemDelegate()->parent() == &dialog);
        dialog.hide();
    }

    if (scenario == QLatin1String("job")) {
        // Connected before the close button is clicked, so the flag is already wired when the
        // window's destruction begins.
        QObject::connect(window, &QObject::destroyed, [] { windowGone = true; });
        const QString marker = outDir + QStringLiteral("/job-done");
        // A job still running when the window closes; it ends only after the
        // window is gone, so only a shut-down that waits for the pool sees it end.
        QThreadPool::globalInstance()->start(QRunnable::create([marker] {
            // Waits up to 2000 × 5 ms = 10 s for the window to go, then sleeps 200 ms more, so the
            // marker is always written after the window has been destroyed.
            for (int i = 0; i < 2000 && !windowGone; ++i)
                QThread::msleep(5);
            QThread::msleep(200);
            // Opening for writing creates the empty marker; only its existence is checked.
            QFile file(marker);
            file.open(QIODevice::WriteOnly);
        }));
    }
    // Closes the program through the window's own close button rather than by quitting the
    // application directly.
    window->findChild<QToolButton *>(QStringLiteral("btClose"))->click();
}

// Qt calls pre-routines when the application object is constructed inside runTessellon; the
// counter is installed first, and inspectAndClose is queued so it runs once the event loop starts.
void preRoutine()
{
    QCoreApplication *app = QCoreApplication::instance();
    app->installEventFilter(new LanguageWatch(app));
    QMetaObject::invokeMethod(app, inspectAndClose, Qt::QueuedConnection);
}

// Entry point of the child process: main has checked argc >= 4, so argv[2] is the scenario and
// argv[3] the output directory.
int run(int argc, char **argv)
{
    scenario = QString::fromLocal8Bit(argv[2]);
    outDir = QString::fromLocal8Bit(argv[3]);
    // Set before the program starts, so the configuration file is written under outDir/profile,
    // where the parent looks for it.
    CfgStore::setProfileFolder(outDir + QStringLiteral("/profile"));
    qAddPreRoutine(preRoutine);

    // Runs the program's whole life; the facts below describe what remains after it returns.
    const int result = runTessellon(argc, argv);

    note("exit", result);
    note("applicationGone", QCoreApplication::instance() == nullptr);
    note("storeReleased", CfgStore::release() == 0);
    note("jobDone", QFile::exists(outDir + QStringLiteral("/job-done")));
    // If facts.txt cannot be written, the child exits with 99, and the parent's exit-code check
    // reports that.
    QFile file(outDir + QStringLiteral("/facts.txt"));
    if (!file.open(QIODevice::WriteOnly))
        return 99;
    file.write(facts.join(QLatin1Char('\n')).toUtf8());
    return result;
}

} // namespace session

class TstStartup : public QObject
{
    Q_OBJECT

private slots:
    void applicationFont();
    void fontSubstitution();
    void translationLookup_data();
    void translationLookup();
    void normalClose();
    void storedSettingsAreUsed();
    void closeWaitsForRunningJob();
    void matchingTranslationIsInstalled();
    void qtTranslationIsChinese();

private:
    // Result of one child run; the defaults, exitCode -1, crashed true and no facts, are what a
    // timed-out run returns.
    struct Session
    {
        int exitCode = -1;
        bool crashed = true;
        QHash<QString, QString> facts;
        QString err;
    };
    Session runSession(const QString &scenario, const QString &dir, const QByteArray &language = "zh_CN");
};

TstStartup::Session TstStartup::runSession(const QString &scenario, const QString &dir,
                                           const QByteArray &language)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // On this platform QSettings keeps user-scope files under XDG_CONFIG_HOME, so the window's
    // settings file lands under dir/config, where normalClose and storedSettingsAreUsed read it.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir + QStringLiteral("/config"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Only the preferred-language list varies between runs; LC_ALL stays C.UTF-8, so the system
    // locale is not Chinese.
    env.insert(QStringLiteral("LANGUAGE"), QString::fromLatin1(language));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    child.setProcessEnvironment(env);
    // Starts this same test executable, and main routes "--session" to session::run.
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--session"), scenario, dir});
    Session s;
    // Waits 120000 ms, which is two minutes; on timeout the child is killed and reaped, and the
    // default Session is returned.
    if (!child.waitForFinished(120000)) {
        child.kill();
        child.waitForFinished();
        return s;
    }
    s.crashed = child.exitStatus() != QProcess::NormalExit;
    s.exitCode = child.exitCode();
    s.err = QString::fromLocal8Bit(child.readAllStandardError());
    QFile file(dir + QStringLiteral("/facts.txt"));
    if (file.open(QIODevice::ReadOnly)) {
        for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
            const int eq = line.indexOf(QLatin1Char('='));
            // Lines with no '=' or a leading '=' are skipped; the value is everything after the
            // first '=', so "flags=c801" gives the key "flags" and the value "c801".
            if (eq > 0)
                s.facts.insert(line.left(eq), line.mid(eq + 1));
        }
    }
    return s;
}

void TstStartup::applicationFont()
{
    const QFont font = ::applicationFont();
    QCOMPARE(font.family(), QStringLiteral("微软雅黑"));
    QCOMPARE(font.pointSize(), 10);
    QCOMPARE(font.weight(), 50);
    QVERIFY(!font.italic());
}

void TstStartup::fontSubstitution()
{
    // The substitutes must be registered even where the font is missing; only the glyph checks
    // below are skipped.
    installFontSubstitutes();
    const QString cjk = QStringLiteral("WenQuanYi Micro Hei");
    QVERIFY(QFont::substitutes(QStringLiteral("微软雅黑")).contains(cjk, Qt::CaseInsensitive));
    QVERIFY(QFont::substitutes(QStringLiteral("SimSun")).contains(cjk, Qt::CaseInsensitive));
    if (!QFontDatabase().families().contains(QStringLiteral("WenQuanYi Micro Hei")))
        QSKIP("the CJK font package is not installed");
    // The family names stay; the glyphs come from the installed font.
    QCOMPARE(QFontInfo(::applicationFont()).family(), QStringLiteral("WenQuanYi Micro Hei"));
    QCOMPARE(QFontInfo(QFont(QStringLiteral("SimSun"), 9)).family(), QStringLiteral("WenQuanYi Micro Hei"));
    QVERIFY(QFontMetrics(::applicationFont()).inFont(QChar(0x5C9A))); // 岚
}

void TstStartup::translationLookup_data()
{
    QTest::addColumn<QStringList>("languages");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("file");

    // Languages are tried in order and the first file that loads wins; "de-AT" falls back to the
    // bare language, while "fr-CA" does not fall back to another country's file.
    QTest::newRow("none") << QStringList() << false << QString();
    QTest::newRow("no match") << QStringList({"zh-CN", "en-US"}) << false << QString();
    QTest::newRow("exact") << QStringList({"fr-FR"}) << true << "VozoZuziv_fr_FR.qm";
    QTest::newRow("first that loads") << QStringList({"zh-CN", "fr-FR", "de-DE"}) << true
                                      << "VozoZuziv_fr_FR.qm";
    QTest::newRow("cut at the country") << QStringList({"de-AT", "fr-FR"}) << true << "VozoZuziv_de.qm";
    QTest::newRow("other country, no cut match") << QStringList({"fr-CA"}) << false << QString();
}

void TstStartup::translationLookup()
{
    QFETCH(QStringList, languages);
    QFETCH(bool, found);
    QFETCH(QString, file);

    QTranslator translator;
    QCOMPARE(installTranslation(translator, languages), found);
    // A translator that loaded nothing reports isEmpty, so the return value and the translator's
    // state must agree.
    QCOMPARE(translator.isEmpty(), !found);
    if (found)
        QCOMPARE(QFileInfo(translator.filePath()).fileName(), file);
    // Removes itself from the application when it goes.
}

void TstStartup::normalClose()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const Session s = runSession(QStringLiteral("close"), dir.path());
    // The child's standard error serves as the failure message.
    QVERIFY2(!s.crashed, qPrintable(s.err));
    QVERIFY2(s.exitCode == 0, qPrintable(s.err));

    QCOMPARE(s.facts.value("organization"), QStringLiteral("korvanet"));
    QCOMPARE(s.facts.value("application"), QStringLiteral("tessellon"));
    QCOMPARE(s.facts.value("version"), QStringLiteral("2.0.0.0"));
    QCOMPARE(s.facts.value("fontFamily"), QStringLiteral("微软雅黑"));
    QCOMPARE(s.facts.value("fontPointSize"), QStringLiteral("10"));
    QCOMPARE(s.facts.value("fontWeight"), QStringLiteral("50"));
    QCOMPARE(s.facts.value("fontItalic"), QStringLiteral("false"));
    QCOMPARE(s.facts.value("windowFont"), QStringLiteral("微软雅黑"));
    QCOMPARE(s.facts.value("flags"), QStringLiteral("c801"));
    QCOMPARE(s.facts.value("frameless"), QStringLiteral("true"));
    QCOMPARE(s.facts.value("parent"), QStringLiteral("false"));
    QCOMPARE(s.facts.value("icon"), QStringLiteral("true"));
    QCOMPARE(s.facts.value("taskObjectRef"), QStringLiteral("true"));
    QCOMPARE(s.facts.value("fileTask"), QStringLiteral("true"));
    // Qt's own translation is installed, whatever the system's languages.
    QCOMPARE(s.facts.value("languageChanges"), QStringLiteral("1"));
    QCOMPARE(s.facts.value("qtCancel"), QStringLiteral("取消"));
    QVERIFY2(s.facts.value("qtFileName").contains(QStringLiteral("文件名")), qPrintable(s.facts.value("qtFileName")));
    QCOMPARE(s.facts.value("defaultLocale"), QStringLiteral("zh_CN"));
    QCOMPARE(s.facts.value("fileDialogFitted"), QStringLiteral("true"));
    QCOMPARE(s.facts.value("exit"), QStringLiteral("0"));
    QCOMPARE(s.facts.value("applicationGone"), QStringLiteral("true"));
    QCOMPARE(s.facts.value("storeReleased"), QStringLiteral("true"));

    // The window's settings, written at its close.
    const QString settingsFile = dir.path() + QStringLiteral("/config/korvanet/tessellon.conf");
    QVERIFY2(QFile::exists(settingsFile), qPrintable(settingsFile));
    QSettings settings(settingsFile, QSettings::IniFormat);
    // The settings directory starts empty, so the two flags must be the values the window writes
    // at its first close.
    QVERIFY(!settings.value(QStringLiteral("FileForm/Geometry")).toByteArray().isEmpty());
    QCOMPARE(settings.value(QStringLiteral("FileForm/titleBar")).toBool(), true);
    QCOMPARE(settings.value(QStringLiteral("FileForm/statusBar")).toBool(), false);

    // The configuration file, written at exit into the profile folder.
    QFile config(dir.path() + QStringLiteral("/profile/tessellon.cfg"));
    QVERIFY2(config.open(QIODevice::ReadOnly), qPrintable(config.fileName()));
    const QJsonObject root = QJsonDocument::fromJson(config.readAll()).object();
    // Each tool must have its own object section in the configuration file.
    for (const char *key : {"fileSplit", "fileJoin", "textSplit", "textJoin", "excelSplit", "excelJoin",
                            "wordSplit", "wordJoin", "pdfSplit", "pdfJoin"})
        QVERIFY2(root.value(QLatin1String(key)).isObject(), key);
}

void TstStartup::storedSettingsAreUsed()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString settingsFile = dir.path() + QStringLiteral("/config/korvanet/tessellon.conf");
    {
        // The block scope destroys the QSettings object, which writes the file to disk before the
        // child starts.
        QSettings settings(settingsFile, QSettings::IniFormat);
        settings.setValue(QStringLiteral("FileForm/titleBar"), false);
    }
    const Session s = runSession(QStringLiteral("close"), dir.path());
    QVERIFY2(!s.crashed, qPrintable(s.err));
    QVERIFY2(s.exitCode == 0, qPrintable(s.err));
    QSettings settings(settingsFile, QSettings::IniFormat);
    // False is still there after the close, so the window read the stored value instead of writing
    // its default back.
    QCOMPARE(settings.value(QStringLiteral("FileForm/titleBar")).toBool(), false);
}

void TstStartup::closeWaitsForRunningJob()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const Session s = runSession(QStringLiteral("job"), dir.path());
    QVERIFY2(!s.crashed, qPrintable(s.err));
    QVERIFY2(s.exitCode == 0, qPrintable(s.err));
    // The marker was checked only after runTessellon returned, so its presence means shut-down
    // waited for the pool job.
    QCOMPARE(s.facts.value("jobDone"), QStringLiteral("true"));
    QVERIFY(QFile::exists(dir.path() + QStringLiteral("/profile/tessellon.cfg")));
}

void TstStartup::matchingTranslationIsInstalled()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // "fr_FR" matches one of the program's translations, unlike the default "zh_CN".
    const Session s = runSession(QStringLiteral("close"), dir.path(), "fr_FR");
    QVERIFY2(!s.crashed, qPrintable(s.err));
    QVERIFY2(s.exitCode == 0, qPrintable(s.err));
    // Qt's own Chinese texts, then the matching translation of ours.
    QCOMPARE(s.facts.value("languageChanges"), QStringLiteral("2"));
    QCOMPARE(s.facts.value("qtCancel"), QStringLiteral("取消"));
    // Qt's dialogs write numbers, sizes and dates in Chinese, whatever the system's locale.
    QVERIFY2(s.facts.value("systemLocale") != QLatin1String("zh_CN"), qPrintable(s.facts.value("systemLocale")));
    QCOMPARE(s.facts.value("defaultLocale"), QStringLiteral("zh_CN"));
}

// Runs in the test process itself, where no translator is installed yet, so the English source
// text comes back before and after the block.
void TstStartup::qtTranslationIsChinese()
{
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
    {
        QTranslator translator;
        // On failure, the message prints the Qt translations path being searched.
        QVERIFY2(installQtTranslation(translator),
                 qPrintable(QLibraryInfo::location(QLibraryInfo::TranslationsPath)));
        QCOMPARE(QFileInfo(translator.filePath()).fileName(), QStringLiteral("qtbase_zh_CN.qm"));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("取消"));
        QCOMPARE(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("查找范围："));
    }
    // Removed again with the translator.
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
}

int main(int argc, char **argv)
{
    // The child path never builds a QApplication here, because runTessellon creates its own; every
    // other launch runs the test cases.
    if (argc >= 4 && qstrcmp(argv[1], "--session") == 0)
        return session::run(argc, argv);
    QApplication app(argc, argv);
    TstStartup test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_startup.moc"
