#pragma once
/// The frame's pictures from the resources: the toolbar's button images and
/// the program's icons.

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <vector>

struct ToolBarResource;

/// The toolbar bitmap cut into its button images, in bitmap order, with the
/// light grey background transparent so that the button face shows through.
/// Empty when the bitmap cannot be read.
std::vector<QImage> ToolBarImages(const ToolBarResource& toolBar);

/// A button's icon from its image, also doubled pixel for pixel so that a
/// high-resolution screen shows it crisp rather than blurred.
QIcon ToolBarButtonIcon(const QImage& image);

/// Icon nId with every size the resources have.
QIcon ResourceIcon(int nId);

/// Icon nId as a dialog's icon control shows it: 32 x 32; null if there is none.
QPixmap ResourceIconPixmap(int nId);
