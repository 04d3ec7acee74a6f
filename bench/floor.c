/*
 * The measuring stick for the drill: the same drill as the shortest
 * straight C program. Built as is it writes the GBK texts as held; built
 * with -DCONVERT_TO_UTF8 it converts them with iconv in a UTF-8 locale, as
 * the drill does. Not a product: no tests, no options.
 */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <termios.h>
#include <unistd.h>
#ifdef CONVERT_TO_UTF8
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#endif

#define ENTER_RESULT "\xca\xe4\xc8\xeb\xbc\xc6\xcb\xe3\xbd\xe1\xb9\xfb:"
#define CORRECT "\xbb\xd8\xb4\xf0\xd5\xfd\xc8\xb7!"
#define TRY_AGAIN "\xb4\xed\xce\xf3,\xc7\xeb\xd6\xd8\xd0\xc2\xbb\xd8\xb4\xf0:"
#define ANSWER_IS "\xb4\xed\xce\xf3,\xd5\xfd\xc8\xb7\xb4\xf0\xb0\xb8: %d\n"

#ifdef CONVERT_TO_UTF8
static iconv_t to_utf8 = (iconv_t)-1;

static const char *text(const char *gbk)
{
	static char buf[64];
	char *in = (char *)gbk, *out = buf;
	size_t inleft = strlen(gbk), outleft = sizeof buf - 1;

	if (to_utf8 == (iconv_t)-1)
		return gbk;
	iconv(to_utf8, &in, &inleft, &out, &outleft);
	*out = '\0';
	return buf;
}
#else
#define text(gbk) (gbk)
#endif

static void read_key(void)
{
	struct termios saved, raw;
	char c;
	int fd = open("/dev/tty", O_RDWR);

	if (fd < 0)
		return;
	tcgetattr(fd, &saved);
	raw = saved;
	raw.c_lflag &= ~(ICANON | ECHO);
	tcsetattr(fd, TCSAFLUSH, &raw);
	read(fd, &c, 1);
	tcsetattr(fd, TCSAFLUSH, &saved);
	close(fd);
}

int main(void)
{
	static const int points[3] = {10, 7, 5};
	char log[10][20];
	int n, k, attempt, left, right, op, expected, entered = 0, score = 0;

#ifdef CONVERT_TO_UTF8
	setlocale(LC_CTYPE, "");
	if (strcmp(nl_langinfo(CODESET), "UTF-8") == 0)
		to_utf8 = iconv_open("UTF-8", "GBK");
#endif
	for (n = 0; n < 10; n++) {
		for (;;) {
			left = rand() % 51;
			right = rand() % 51;
			op = rand() % 2;
			expected = op ? left - right : left + right;
			if (expected < 0 || expected > 50)
				continue;
			sprintf(log[n], "%d %c %d = \n", left, "+-"[op], right);
			for (k = 0; k < n && strcmp(log[k], log[n]) != 0; k++)
				;
			if (k == n)
				break;
		}
		puts(log[n]);
		puts(text(ENTER_RESULT));
		for (attempt = 0; attempt < 3; attempt++) {
			scanf("%d", &entered);
			if (entered == expected) {
				puts(text(CORRECT));
				score += points[attempt];
				break;
			}
			if (attempt < 2)
				puts(text(TRY_AGAIN));
			else
				printf(text(ANSWER_IS), expected);
		}
	}
	puts(score > 89 ? "\nSMART" : score > 79 ? "\nGOOD" :
	     score > 69 ? "\nOK" : score > 59 ? "\nPASS" : "\nTRY AGAIN");
	fflush(stdout);
	read_key();
	return 0;
}
