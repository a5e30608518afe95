#pragma once

#include "platform/Error.h"

namespace platform::db {

/// A statement the server rejected. message() is the server's own text, unchanged.
class DatabaseError : public platform::Error
{
public:
    using Error::Error;
};

} // namespace platform::db
