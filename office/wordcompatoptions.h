#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class OoxmlPackage;

/// Layout options a .docx keeps for the version of Word it was written for
/// (in its settings' compat element) that the office lays the document out
/// by but does not write back: a copy it saves is laid out otherwise (the
/// spacing above and below paragraphs is no longer added up). Set on the
/// copy again, the copy is laid out as the source.
class WordCompatOptions
{
public:
    /// The options a Word package holds; none (isEmpty) when it holds none
    /// of them.
    static WordCompatOptions of(const OoxmlPackage &package);
    /// The options a settings part's text holds.
    static WordCompatOptions ofSettings(const QByteArray &settings);
    bool isEmpty() const { return m_names.isEmpty(); }
    /// The settings part with these options added to its compat element;
    /// the part as it is when it has them or holds no such element.
    QByteArray appliedTo(const QByteArray &settings) const;
    /// Sets them in a Word package read by the caller, who writes it.
    void applyTo(OoxmlPackage &package) const;

private:
    QStringList m_names;
};
