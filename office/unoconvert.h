#pragma once

// Conversions between Qt values and UNO values, for the layer's own sources.

#include <QString>

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/uno/Sequence.hxx>
#include <com/sun/star/uno/Exception.hpp>
#include <rtl/ustring.hxx>

rtl::OUString toOU(const QString &text);
QString fromOU(const rtl::OUString &text);
/// A percent-encoded file URL of an absolute local path.
rtl::OUString fileUrl(const QString &path);
css::beans::PropertyValue property(const char *name, const css::uno::Any &value);
QString describe(const css::uno::Exception &e);
