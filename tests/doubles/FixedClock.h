#pragma once

#include "platform/app/Seams.h"

namespace platform::app {

/// A clock for tests: always the time it was given.
class FixedClock : public Clock
{
public:
    explicit FixedClock(QDateTime at) : at(std::move(at)) {}
    QDateTime now() const override { return at; }
    QDateTime at;
};

} // namespace platform::app
