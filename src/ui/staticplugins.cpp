// A static Qt looks for no plugins on disk: the platforms and the style the programs use are
// linked into them. The offscreen platform draws the command line's pictures.
#include <QtPlugin>

Q_IMPORT_PLUGIN(QWindowsIntegrationPlugin)
Q_IMPORT_PLUGIN(QOffscreenIntegrationPlugin)
Q_IMPORT_PLUGIN(QWindowsVistaStylePlugin)
