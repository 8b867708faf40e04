#pragma once

#include "office/officehandle.h"

#include <memory>

struct WordPositionData;
struct WordRangeData;

/// A place in a document's text, as `Range.Start` and `Range.End` give it.
/// The office has no character numbers for places in a laid-out text, so a
/// place is an anchor that stays put while text around it changes; it is
/// read from one range and written into another.
class WordPosition
{
public:
    WordPosition();
    bool isNull() const;

private:
    friend struct OfficeObjects;
    std::shared_ptr<WordPositionData> d;
};

/// Word's `Range`: the text between two places of one document.
class WordRange : public OfficeHandle<WordRangeData>
{
public:
    /// `Start` and `End` read.
    WordPosition start() const;
    WordPosition end() const;
    /// `Start` and `End` written: a place of the same document; a null end
    /// is the end of the document's text.
    bool setStart(const WordPosition &position);
    bool setEnd(const WordPosition &position);
    /// `Select`: the range becomes the document's selection.
    bool select();
    /// `Delete`: removes what lies between Start and End of the document's
    /// text, and puts the selection where it was. Either place may open a
    /// row of a table: the rows before it (or from it on) go whole. False,
    /// with the office's reason, when a place lies elsewhere inside a table.
    bool deleteText();
};
