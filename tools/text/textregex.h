#pragma once

#include <QString>

#include <memory>

/// A regular expression of the text split, run by PCRE2 itself: the engine
/// and syntax of QRegularExpression with no options, which in Qt 5 hides
/// every match error (an expression that exhausts the engine looks like one
/// that finds nothing). Searches UTF-8 bytes or UTF-16 text, both checked
/// by the caller before.
class TextRegex
{
public:
    enum class Units { Utf8, Utf16 };
    enum class Found { Match, NoMatch, Failed };

    TextRegex();
    ~TextRegex();
    TextRegex(const TextRegex &) = delete;
    TextRegex &operator=(const TextRegex &) = delete;

    /// False when the pattern does not compile: errorString() and errorOffset().
    bool compile(const QString &pattern, Units units);
    /// The first match at or after from in subject (length code units of
    /// the compiled kind); Failed when the engine gave up (errorString()).
    Found find(const void *subject, qint64 length, qint64 from, qint64 &start, qint64 &end);
    QString errorString() const { return m_error; }
    /// Where the pattern fails to compile, in its 16-bit units from 0.
    qint32 errorOffset() const { return m_errorOffset; }

    class Engine;

private:
    std::unique_ptr<Engine> m_engine;
    QString m_error;
    qint32 m_errorOffset = 0;
};
