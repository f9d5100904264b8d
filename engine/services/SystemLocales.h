#pragma once
// The languages the person using the device prefers, most wanted first, as SDL reports them
// ("es_MX", "en"): the system's settings on Android, the browser's languages in a page,
// LANGUAGE / LC_ALL / LC_MESSAGES / LANG on the desktop. Empty when nothing is known.
#include <string>
#include <vector>

namespace engine {
std::vector<std::string> SystemLocales();
}
