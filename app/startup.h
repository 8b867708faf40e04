#pragma once

#include <QFont>
#include <QStringList>

class QTranslator;

/// The whole life of the program: start-up, the event loop and shut-down in
/// their fixed order. Returns the event loop's result, the exit code.
int runTessellon(int &argc, char **argv);

/// Maps the font families the forms name ("微软雅黑", "SimSun") to an
/// installed CJK font.
void installFontSubstitutes();

/// "微软雅黑", 10 points, normal weight, upright.
QFont applicationFont();

/// Loads the first of ":/i18n/VozoZuziv_<locale name>" that matches one of
/// the interface languages, in their order, and installs it. False when
/// none loads; nothing is installed then.
bool installTranslation(QTranslator &translator, const QStringList &uiLanguages);

/// Loads Qt's own Chinese texts (file dialogs, message box buttons, edit
/// menus) from Qt's translations folder, so that they match the interface,
/// and installs them. False when the translation is not installed.
bool installQtTranslation(QTranslator &translator);
