// The program each room's link check builds around the room's whole
// library: it calls nothing, so that only the room's own references have
// to be found, in it and below it.
int main()
{
    return 0;
}
