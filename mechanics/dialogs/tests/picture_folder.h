#pragma once
// A private folder of picture files written by a test, removed afterwards.
#include "platform/io/tests/temp_folder.h"

namespace mech {

using PictureFolder = io::testing::TempFolder;

}  // namespace mech
