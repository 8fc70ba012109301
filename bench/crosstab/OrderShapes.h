// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

// The orders file in the shapes a parallel load must cope with, made from the generator's
// table in the same file: the same orders, stored in another table or behind a view.
enum class TOrderShape {
    Keyed,      // as generated: OrderNo INTEGER PRIMARY KEY
    TextKey,    // keyed by a text that sorts unlike OrderNo
    View,       // a view over the generated table
    SkewedKey,  // OrderNo such that nine orders in ten lie in the last tenth of the key range
};

const char* ShapeName(TOrderShape Shape);
// False for an unknown name.
bool ShapeOfName(const std::string& Name, TOrderShape& Shape);
// Rebuilds the table "orders" of File (Rows orders) in that shape.
void ReshapeOrders(const std::string& File, TOrderShape Shape, std::int64_t Rows);
// The order a walk of that shape follows, as an ORDER BY clause (empty for the view's own).
std::string WalkOrderSql(TOrderShape Shape);
