#pragma once
// The editors' skin: "GUI/gui_skin.tga" (512 x 512 with alpha) and "GUI/Skin.txt", which says
// for each of the 54 elements the widgets draw how its pieces lie in the picture. Both come from
// one layout table, so the description can never point beside what was painted.
//
// The look is flat and light: white fields, pale lavender faces, thin grey-blue lines and an
// indigo accent that goes with the toolkit's indigo text. Elements whose placement the widgets
// choose for themselves:
//   27 to 30  combo box, each over the closed box: 27 the field, 28 the drop button's face in the
//             right-hand 22 pixels, 29 its arrow, 30 its arrow while the box is open;
//   31 to 33  the drop list: background, the selected row's highlight, frame;
//   46        the rollout header's mark, a header-high square at the header's left end;
//   49 to 51  tree list: collapsed folder (chevron right), expanded folder (chevron down), and
//             the folder icon.

#include "tools/scenic-mkdata/DemoData.h"

bool WriteGuiSkin(const DemoSink& write);
