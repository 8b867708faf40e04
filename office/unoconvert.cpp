/*
 * Converts between Qt and UNO strings by reinterpreting their UTF-16 storage in place, and builds
 * the file URLs, named properties and error texts that office calls use.
 */
#include "office/unoconvert.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

rtl::OUString toOU(const QString &text)
{
    return rtl::OUString(reinterpret_cast<const sal_Unicode *>(text.utf16()), text.size());
}

QString fromOU(const rtl::OUString &text)
{
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(text.getStr()), text.getLength());
}

rtl::OUString fileUrl(const QString &path)
{
    // Made absolute first so the URL names the same file whatever the working directory; full
    // encoding percent-escapes spaces and non-ASCII characters.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    return toOU(QUrl::fromLocalFile(absolute).toString(QUrl::FullyEncoded));
}

css::beans::PropertyValue property(const char *name, const css::uno::Any &value)
{
    css::beans::PropertyValue p;
    p.Name = rtl::OUString::createFromAscii(name);
    p.Value = value;
    return p;
}

QString describe(const css::uno::Exception &e)
{
    return fromOU(e.Message);
}
