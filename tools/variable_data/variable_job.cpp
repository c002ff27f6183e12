/*
 * Tells quantity mode from the page choice and the typed quantity.
 */
#include "tools/variable_data/variable_job.h"

#include "pdf/toolkit.h"

namespace qv::variable {

bool variable_job::quantity_mode() const { return odd_even == page_choice::selected && number_value(pg_qty) > 0; }

} // namespace qv::variable
