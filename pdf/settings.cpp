/*
 * Builds the shared object on first use; a reset assigns into it, so references stay valid.
 */
#include "pdf/settings.h"

namespace qv {

shared_settings& settings()
{
    static shared_settings instance;
    return instance;
}

void reset_settings() { settings() = shared_settings{}; }

} // namespace qv
