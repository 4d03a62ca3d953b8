#pragma once
// Pictures of controls: what a control would show on screen, as an SVG document, drawn
// from what each control paints on its recording canvas. A form comes with its window
// frame and caption bar at its real size; any other control at its own size, from its
// top-left corner. Controls that are not visible are left out, as the screen leaves them.
//
// The document keeps the control tree: each control is a group
//   <g class="control" data-class="TEdit" data-name="edPrintDate" transform="translate(x,y)">
// in its parent's client coordinates (a form's client area is a group of its own inside
// the form's), clipped to the control's bounds, holding the control's own painting and
// then its children in z-order. Texts are UTF-8, decoded by their font's character set;
// each spans the width the toolkit's text measurement gives it (Graphics.h), so the
// picture keeps the layout whatever font draws it. The forms' Ming faces (細明體 and
// 新細明體) are named first, with Debian's AR PL UMing (fonts-arphic-uming) as their
// stand-in; bitmaps are embedded as PNG images, their transparent colour left out.
// A PNG of the picture is one "rsvg-convert FILE.svg -o FILE.png" away.
#include <string>

namespace krp {

class TControl;

// The whole SVG document (UTF-8). Paints every control it draws (Repaint).
std::string ControlToSvg(TControl& control);

}  // namespace krp
