// Zarnik13: creates an empty population database.
//   Zarnik13 PATH CONNTYPE [FROM]    CONNTYPE 0 = local server, 1 = remote server

#include "translations.h"
#include "window.h"

int main(int argc, char** argv) {
    robyv::widgets::UseSlovakQtTexts();
    return robyv::creation::CreatorMain(robyv::creation::PopulationCreator(), argc, argv);
}
