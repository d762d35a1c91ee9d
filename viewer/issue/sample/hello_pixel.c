/* A listing pulled in verbatim: one pixel in mode 13h. */
void put_pixel(int x, int y, unsigned char colour)
{
	unsigned char *screen = (unsigned char *) 0xA0000;
	screen[y * 320 + x] = colour;	/* one byte per pixel */
}
