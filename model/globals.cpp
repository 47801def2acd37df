// The process-wide objects, defined in one place so that they are built in this order during
// static initialisation (the settings before the species catalogue) and destroyed in reverse.
#include "model/settings.h"
#include "model/species.h"

CSettings g_settings;
cSpecies g_species;
