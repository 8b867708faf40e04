#pragma once

/// Prepares the office runtime for an office job's thread for the length of
/// the job's work: the stand-in for the job's COM apartment. Lives on the
/// stack of the job's thread; neither copied nor moved.
class ComApartmentGuard
{
public:
    ComApartmentGuard();
    ~ComApartmentGuard();
    ComApartmentGuard(const ComApartmentGuard &) = delete;
    ComApartmentGuard &operator=(const ComApartmentGuard &) = delete;

    bool initialized() const { return m_initialized; }

private:
    bool m_initialized = false;
};

/// Makes the office runtime ready for the calling thread and logs the outcome
/// ("com init ok." or "CoInitializeEx Could not initialize."); true on success.
bool initializeCom();
/// Leaves it again after a successful initializeCom; logs "com fini ok.".
void uninitializeCom();
