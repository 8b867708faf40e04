#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class WordDocument;

/// What a Word document shows that a join must carry, each text by its
/// visible characters only (blanks, paragraph ends and anchors aside, as
/// the office may lay them out differently in another document): the body
/// with its tables, the notes, the comments, and the pictures, frames and
/// shapes of the body (those of headers and footers aside).
class WordContent
{
public:
    /// Reads the document's content; ok is false when the office failed.
    static WordContent of(const WordDocument &document, bool *ok);

    /// The first of the sources (in list order) whose content the joined
    /// document does not show where the sources before it leave off, with
    /// what of it is missing in why; -1 when every source's content is there.
    static int firstMissing(const QList<WordContent> &sources, const WordContent &joined, QString *why = nullptr);

    QString body;          // paragraphs, without note marks and tables
    QStringList tables;    // each table's cells, row by row; sorted
    QStringList footnotes; // in note order
    QStringList endnotes;
    QStringList comments;  // sorted: the office keeps no order among them
    QStringList boxes;     // texts of frames and shapes that hold text, sorted
    int pictures = 0;      // pictures, frames and shapes without text
};
