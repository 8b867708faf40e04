#pragma once

#include "office/wordcontent.h"

#include <QString>

#include <memory>

class WordSelection;
struct WordSelectionData;

/// Puts whole documents into the document of a selection, at its end: what
/// Word's `InsertFile` does, and checked as a join needs it.
class WordInsertion
{
public:
    /// How a source's content gets into the document: carried over from
    /// the opened source by the office's own transfer between two views,
    /// or read from the source's file into the document by the office's
    /// import. Auto transfers, but reads a source with tracked changes,
    /// which the transfer leaves behind.
    enum class Method { Auto, Transfer, ReadFile };

    explicit WordInsertion(const WordSelection &selection);

    /// The whole content of the document at fileName at the end of the
    /// document, which then stands after it, so successive calls follow one
    /// another, each starting a paragraph of its own and running on in the
    /// page style before it; its list and page styles keep their own
    /// numbers and pages. The source opens without the password when it
    /// can, else with it. Afterwards the document must show what it showed
    /// before and then what the source shows (WordContent); joined, when
    /// given, holds what it showed before and is then brought up to date.
    /// False when the file cannot be read, the office fails, or something
    /// of it did not arrive; the document is then as it was.
    bool insertFile(const QString &fileName, const QString &password = QString(), WordContent *joined = nullptr,
                    Method method = Method::Auto);

    /// What the last source shows, and whether it needed the password.
    const WordContent &source() const { return m_source; }
    bool sourceEncrypted() const { return m_encrypted; }
    /// Whether a failed insertion could not be taken back whole: the
    /// document then holds some of the source and must be made again.
    bool damaged() const { return m_damaged; }

private:
    std::shared_ptr<WordSelectionData> d;
    WordContent m_source;
    bool m_encrypted = false;
    bool m_damaged = false;
};
