/*
 * Program entry: passes the arguments to ZENT4_Principal and returns its exit status.
 */
#include "app/principal.h"

int main(int argc, char *argv[])
{
    return ZENT4_Principal(argc, argv);
}
