/*
 * Supplies the text tool tests with short sample texts in several scripts, ways to turn them into
 * bytes of a named codec and back, wrappers over the shared file helpers, and a scoped cap on file
 * size. A test feeds a sample through encoded() to get realistic bytes in a chosen charset, and
 * decoded() turns bytes back into text for comparison. FileSizeLimit is a scoped guard.
 * Constructing it ignores SIGXFSZ and lowers the process's file size limit, and destroying it puts
 * both back, so it should live only around the writes that are meant to fail.
 */
#pragma once

// Small realistic texts and file helpers shared by the text tool tests.

#include "support/testfiles.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTextCodec>

#include <csignal>
#include <sys/resource.h>

namespace texttest {

inline QString chineseSimplified()
{
    return QStringLiteral("春眠不觉晓，处处闻啼鸟。夜来风雨声，花落知多少。\n"
                          "床前明月光，疑是地上霜。举头望明月，低头思故乡。\n"
                          "白日依山尽，黄河入海流。欲穷千里目，更上一层楼。\n"
                          "这是一段用于测试字符集检测的中文文本，包含常见的汉字和标点符号。\n");
}

inline QString chineseTraditional()
{
    return QStringLiteral("春眠不覺曉，處處聞啼鳥。夜來風雨聲，花落知多少。\n"
                          "床前明月光，疑是地上霜。舉頭望明月，低頭思故鄉。\n"
                          "白日依山盡，黃河入海流。欲窮千里目，更上一層樓。\n"
                          "這是一段用於測試字元集偵測的繁體中文文字，包含常見的漢字與標點符號。\n");
}

inline QString japanese()
{
    return QStringLiteral("吾輩は猫である。名前はまだ無い。どこで生れたかとんと見当がつかぬ。\n"
                          "何でも薄暗いじめじめした所でニャーニャー泣いていた事だけは記憶している。\n"
                          "吾輩はここで始めて人間というものを見た。しかもあとで聞くとそれは書生という人間中で一番獰悪な種族であったそうだ。\n");
}

inline QString french()
{
    return QStringLiteral("Les sanglots longs des violons de l'automne blessent mon coeur d'une langueur monotone.\n"
                          "Tout suffocant et blême, quand sonne l'heure, je me souviens des jours anciens et je pleure.\n"
                          "Et je m'en vais au vent mauvais qui m'emporte deçà, delà, pareil à la feuille morte.\n"
                          "Où êtes-vous, élèves généreux ? Voilà déjà l'été à la forêt près du château.\n");
}

inline QString english()
{
    return QStringLiteral("It was the best of times, it was the worst of times,\n"
                          "it was the age of wisdom, it was the age of foolishness,\n"
                          "it was the epoch of belief, it was the epoch of incredulity.\n");
}

/// The text in the named codec, with the mark of a Unicode codec when asked.
inline QByteArray encoded(const QString &text, const char *codecName, bool byteOrderMark = false)
{
    QTextCodec *codec = QTextCodec::codecForName(codecName);
    Q_ASSERT(codec);
    // U+FEFF is prepended as an ordinary character, so it comes out as the mark in the codec's own
    // form, e.g. EF BB BF for UTF-8 or FF FE for UTF-16LE.
    const QString all = byteOrderMark ? QChar(QChar::ByteOrderMark) + text : text;
    // IgnoreHeader keeps the codec from writing a mark of its own, so the bytes carry a mark only
    // when byteOrderMark asks for one.
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    return codec->fromUnicode(all.constData(), all.size(), &state);
}

inline QString decoded(const QByteArray &bytes, const char *codecName)
{
    return QTextCodec::codecForName(codecName)->toUnicode(bytes);
}

// The shared file helpers under the names the text tests use.
inline QByteArray readFile(const QString &path)
{
    return fileBytes(path);
}

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    return writeBytes(path, bytes);
}

inline QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

/// While it lives, no file of the process grows beyond bytes: writes past
/// that fail as on a full disk.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        // The signal is ignored before the limit drops, so a write past the limit fails with an
        // error instead of ending the process.
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limited = m_old;
        // Only the soft limit changes; the hard limit stays as it was, so the destructor can raise
        // the soft limit back.
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit()
    {
        // Restored in the reverse order, so SIGXFSZ is still ignored for as long as the lower
        // limit is in force.
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

} // namespace texttest
