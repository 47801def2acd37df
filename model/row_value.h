#pragma once

class CRowCollection;

// What a row answers for a dimension its ring type does not have; the cutting summary leaves
// such a cell empty.
inline constexpr double kNotApplicable = 0.0001;

// A row's dimension by caption id, with the aliases every reader of a row relies on: Outside
// and Inside Diameter of a Stave or Compound are its upper and lower outside diameters, the
// Board Thickness of a Blank Space is its height and of a Veneer Ring its ring thickness, a
// Stave has no compound slope and a Veneer Ring no spacers (both 0). A type without the value
// answers 1 for Segments, 0 for Vertical Spacers and Outside Open Space, and kNotApplicable
// otherwise; so does a null row.
double RowValue(const CRowCollection* row, unsigned labelId);
