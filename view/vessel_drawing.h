#pragma once

class CRowCollection;

// The radial width, in inches, of the glued surface between a row and the row below it: where
// the two rings' walls overlap. Either row may be null (the top rim, or a base with nothing
// under it): the width is then the other row's own wall width at that face. Rings that do not
// overlap radially glue nowhere: 0.
double CalcGlueLineWidth(const CRowCollection* upper, const CRowCollection* lower);
