#include <stdio.h>
#define MAX(a, b) ((a) > (b) ? (a) : (b))

/* 합계를 구한다 */
int main(void)
{
	int total = 0x1F + 3.14 + 1.2.3;
	char c = '\'';
	printf("%d|%s\n", total, "a\"b");
	return total >= 1 && total != 2; // 끝
}
