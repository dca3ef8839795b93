public class Shapes extends Object implements Runnable {
    private static final String NAME = "µµÇü";
    public void run() { int x = a/2; y = 1/2; z = x//y
        ; }
}
