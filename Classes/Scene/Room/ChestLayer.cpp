/*
 * Gives the strip's shared switch its one definition and starting value.
 */
#include "Scene/Room/ChestLayer.h"

int ChestLayer::m_isHideLayer = 1;
