#pragma once
/// Attaches the sheet's two pictures to the program's bitmap resources.

class CDib;

/// The logo (IDB_LOGO) and the formulation figure (IDB_FORMULATION), borrowed
/// from the resources without a copy; attaching again replaces the palette.
void AttachSheetPictures(CDib& dibLogo, CDib& dibFormulation);
