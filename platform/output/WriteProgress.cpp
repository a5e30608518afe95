/*
 * Links the progress scopes of each thread through m_outer and reports to the innermost one,
 * throwing when its callback returns false; scopes must end in reverse order.
 */
#include "platform/output/WriteProgress.h"

namespace platform::output {

namespace {
thread_local ProgressScope *t_current = nullptr;
}

ProgressScope::ProgressScope(ProgressCallback callback) : m_callback(std::move(callback)), m_outer(t_current)
{
    t_current = this;
}

ProgressScope::~ProgressScope()
{
    t_current = m_outer;
}

void reportProgress(qint64 done, qint64 total)
{
    if (t_current && t_current->m_callback && !t_current->m_callback(done, total))
        throw WriteCancelled();
}

} // namespace platform::output
