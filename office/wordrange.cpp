#include "office/wordrange.h"

#include "office/officeobjects_p.h"

WordPosition::WordPosition() = default;

bool WordPosition::isNull() const
{
    return !d || !d->anchor.is();
}

static WordPosition position(const css::uno::Reference<css::text::XTextRange> &anchor)
{
    auto data = std::make_shared<WordPositionData>();
    data->anchor = anchor;
    return OfficeObjects::make<WordPosition>(data);
}

WordPosition WordRange::start() const
{
    return d ? position(d->start) : WordPosition();
}

WordPosition WordRange::end() const
{
    return d ? position(d->end) : WordPosition();
}

bool WordRange::setStart(const WordPosition &place)
{
    const auto data = OfficeObjects::data(place);
    if (!d || !data || !data->anchor.is())
        return false;
    d->start = data->anchor;
    return true;
}

bool WordRange::setEnd(const WordPosition &place)
{
    const auto data = OfficeObjects::data(place);
    if (!d || !data || !data->anchor.is())
        return false;
    d->end = data->anchor;
    return true;
}

bool WordRange::select()
{
    if (!d)
        return false;
    return d->session->call([&] {
        d->cursor->gotoRange(d->start, false);
        d->cursor->gotoRange(d->end, true);
    });
}
