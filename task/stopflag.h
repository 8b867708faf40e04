#pragma once

#include <atomic>
#include <memory>

/// The stop request that a form and its job share. It lives as long as
/// either side holds it, so a form may set it after the pool deleted the job.
class StopFlag
{
public:
    StopFlag() : m_value(std::make_shared<std::atomic<int>>(0)) {}
    explicit StopFlag(int value) : m_value(std::make_shared<std::atomic<int>>(value)) {}

    int value() const { return m_value->load(std::memory_order_acquire); }
    void set(int value) { m_value->store(value, std::memory_order_release); }
    bool stopRequested() const { return value() > 0; }

private:
    std::shared_ptr<std::atomic<int>> m_value;
};
