#pragma once

#include <QString>

#include <memory>

class WordSelection;
struct WordSelectionData;

/// Puts whole documents into the document of a selection, at its
/// insertion point: what Word's `InsertFile` does.
class WordInsertion
{
public:
    explicit WordInsertion(const WordSelection &selection);

    /// The whole content of the document at fileName at the insertion point,
    /// which then stands after it, so successive calls follow one another,
    /// each starting a paragraph of its own. The password opens an encrypted
    /// file. False when the file cannot be read, also when the office would
    /// silently insert nothing of it; the document is then as it was.
    bool insertFile(const QString &fileName, const QString &password = QString());

private:
    std::shared_ptr<WordSelectionData> d;
};
