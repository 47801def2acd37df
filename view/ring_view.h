#pragma once

#include <string>

class CBitmap;
class CDC;

// Adds one line to the two columns of the row details: the caption of nLabelId (empty when the
// string table lacks it) to labels, and value formatted under that label to values.
void AppendRowDetail(unsigned nLabelId, double value, std::string* pLabels, std::string* pValues);

// The reference picture of the row details: a 117 × 123 pixel black-on-white drawing of an
// eight-segment ring with its outside and inside diameters marked "OD" and "ID", drawn through
// a memory context compatible with pDC. False when no bitmap could be made.
bool MakeRowDetailsPicture(CDC* pDC, CBitmap* bitmap);
