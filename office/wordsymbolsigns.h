#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>

class OoxmlPackage;

/// Signs of a symbol font (Symbol, Wingdings) that a .docx holds as symbol
/// characters (w:sym). The office writes such a sign back as a plain
/// character of that font, which it then reads as an ordinary character
/// and draws as nothing (or a box). Put back as symbol characters, a saved
/// copy shows the signs its source shows.
class WordSymbolSigns
{
public:
    /// The fonts whose signs a Word package holds as symbol characters.
    static WordSymbolSigns of(const OoxmlPackage &package);
    /// The fonts whose signs a part's text holds as symbol characters.
    static WordSymbolSigns ofPart(const QByteArray &part);
    bool isEmpty() const { return m_fonts.isEmpty(); }
    /// A part's text with each run that holds nothing but signs of one of
    /// these fonts written as symbol characters; the text as it is when it
    /// holds none.
    QByteArray restoredIn(const QByteArray &part) const;
    /// Puts them back in a Word package read by the caller, who writes it.
    void restoreIn(OoxmlPackage &package) const;

private:
    QSet<QString> m_fonts;
};
