#pragma once

#include <memory>

/// What every object of the automation layer is: a handle on state its
/// instance keeps, null when it refers to nothing; copies refer to the same
/// object, and clearing one lets go of it.
template<class Data>
class OfficeHandle
{
public:
    bool isNull() const { return !d; }
    void clear() { d.reset(); }

protected:
    friend struct OfficeObjects;
    std::shared_ptr<Data> d;
};
