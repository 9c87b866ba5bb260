#pragma once

// The ids are named in the string table now (resources/string_ids.h).
#include "resources/string_ids.h"
