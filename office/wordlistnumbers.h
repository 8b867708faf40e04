#pragma once

#include <memory>

class WordPosition;
class WordSelection;
struct WordListNumbersData;

/// The numbers that numbered lists show at chosen places of a document,
/// noted before a cut takes away the items before them, and shown again
/// after it.
class WordListNumbers
{
public:
    bool isEmpty() const;

    /// Notes, for each numbered list with a paragraph beginning between the
    /// two places of the selection's document (a null end: to the end of the
    /// text), its first such paragraph and the number it shows. False when
    /// the office failed.
    bool note(const WordSelection &selection, const WordPosition &from, const WordPosition &to);
    /// Makes each noted paragraph that is still there start its list again
    /// at the number it showed, so a cut keeps the numbers of what it keeps.
    /// False when the office failed.
    bool restore(const WordSelection &selection) const;

private:
    std::shared_ptr<WordListNumbersData> m;
};
