// The Sonorel program: everything lives in the library; this only starts it.

#include "app/application.h"

int main(int argc, char** argv)
{
    return sonorel::runApplication(argc, argv);
}
