// SPDX-License-Identifier: MIT
#pragma once

// Registers the database layer's component classes (TTable, TDataSource, TField) with the
// class registry, so stored designs can name them. Safe to call more than once.
void RegisterDataClasses();
