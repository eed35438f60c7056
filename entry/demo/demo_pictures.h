#pragma once
// The pictures of the demo base folder, all drawn here: a scanned plate of
// finds in the image tree and two finds cut from it waiting in Temp.

#include <QImage>
#include <QRect>
#include <QString>
#include <vector>

namespace entry_demo {

// A plate as a drawing of grave goods with their numbers and a scale bar.
QImage DrawPlate();

// The parts of the plate that the demo cuts out as single pictures.
std::vector<QRect> CutRegions();

// Writes the plate (imagesFolder + "/Scans/T001.jpg", the scan that the demo
// job's records of plate T 001 name) and the cut-outs
// (tempFolder + "/Find1.gif", "/Find2.gif"); existing files are left alone.
// Answers an error text, empty on success.
QString WriteDemoPictures(const QString& imagesFolder, const QString& tempFolder);

}  // namespace entry_demo
