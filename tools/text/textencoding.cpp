#include "tools/text/textencoding.h"

#include <QTextCodec>

namespace {

struct MarkedEncoding
{
    const char *codec;
    qint32 length;
    bool partsHaveBom;
};

// Indexed by EncodingInfo::bomKind. UTF-8 parts are written without a mark;
// UTF-16 and UTF-32 parts keep it, or they could not be read back as text.
const MarkedEncoding kMarked[] = {
    {nullptr, 0, false},
    {"UTF-8", 3, false},
    {"UTF-16BE", 2, true},
    {"UTF-16LE", 2, true},
    {"UTF-32BE", 4, true},
    {"UTF-32LE", 4, true},
};

} // namespace

TextEncoding TextEncoding::forSource(const EncodingInfo &info, QString *error)
{
    TextEncoding e;
    if (info.bomKind > 0 && info.bomKind < int(sizeof kMarked / sizeof kMarked[0])) {
        const MarkedEncoding &m = kMarked[info.bomKind];
        e.m_codec = QTextCodec::codecForName(m.codec);
        e.m_bomLength = m.length;
        e.m_partsHaveBom = m.partsHaveBom;
        return e;
    }
    const QString name = codecName(info);
    if (name.isEmpty()) {
        if (error)
            *error = QStringLiteral("无法识别文件的字符编码");
        return e;
    }
    e.m_codec = QTextCodec::codecForName(name.toUtf8());
    if (!e.m_codec && error)
        *error = QStringLiteral("不支持文件的字符编码“%1”").arg(name);
    return e;
}

TextEncoding TextEncoding::forSourceOrLocale(const EncodingInfo &info, QString *error)
{
    if (info.bomKind == 0 && codecName(info).isEmpty()) {
        TextEncoding e;
        e.m_codec = QTextCodec::codecForLocale();
        return e;
    }
    return forSource(info, error);
}

QString TextEncoding::name() const
{
    return m_codec ? QString::fromLatin1(m_codec->name()) : QString();
}
