// SPDX-License-Identifier: MIT
#pragma once

// The Qt application that chart components need (fonts, the offscreen platform for their
// widgets), made once before the first input.
void StartFuzzApplication(int* Argc, char*** Argv);
